/*
 * Logs one error line for a bad component value, led by the scene's file, or by its quoted name
 * when the file string is empty.
 */
#include "platform/physics/FieldError.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace sky {

void ReportBadField(const Component& component, std::string_view field, std::string_view problem) {
  const std::string& file = component.scene().file();
  Log::Error("{}: object '{}', component '{}', field '{}': {}", file.empty() ? "scene '" + component.scene().name() + "'" : file,
             component.gameObject().Path(), component.typeName(), field, problem);
}

}  // namespace sky
