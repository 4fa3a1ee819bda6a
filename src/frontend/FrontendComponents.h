#pragma once
namespace skyswing {

// Registers the start screen's, menus' and showroom's component types.
void RegisterFrontendComponents();

}  // namespace skyswing
