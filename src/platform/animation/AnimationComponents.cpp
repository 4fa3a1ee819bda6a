/*
 * Hands the animation component types to the global registry, each under the name that is given
 * here.
 */
#include "platform/animation/AnimationComponents.h"

#include "platform/animation/Animator.h"
#include "platform/animation/BoneAttachment.h"

namespace sky {

void RegisterAnimationComponents() {
  ComponentRegistry::Global().Register<Animator>("Animator");
  ComponentRegistry::Global().Register<BoneAttachment>("BoneAttachment");
}

}  // namespace sky
