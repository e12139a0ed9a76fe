#pragma once
// The platform's game services: started when the application reports its start.
namespace scripts::gameServicesController {

// Installs the system-event listener; the application-start event starts the provider.
void addListener();

}  // namespace scripts::gameServicesController
