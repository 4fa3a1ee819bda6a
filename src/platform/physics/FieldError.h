#pragma once
// Reports a bad editor value of a physics component: the message names the scene file
// (when the scene came from one), the object, the component and the field, and says
// which safe value is used instead.
#include <string_view>

namespace sky {

class Component;

void ReportBadField(const Component& component, std::string_view field, std::string_view problem);

}  // namespace sky
