#pragma once

namespace skyswing {

// The world builders: CityBuilder, IndoorBuilder.
void RegisterWorldComponents();

}  // namespace skyswing
