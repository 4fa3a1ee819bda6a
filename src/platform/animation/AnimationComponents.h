#pragma once
// Registers the animation layer's component types (Animator, BoneAttachment).
namespace sky {
void RegisterAnimationComponents();
}
