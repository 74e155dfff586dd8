// The engine's component types, registered module by module in the modules'
// order, each by the module that owns them.
#include "engine/analysis/RhythmAnalyzer.h"
#include "engine/audio/AudioResources.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiFrame.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterSceneComponents();
  RegisterRenderComponents();
  RegisterAudioComponents();
  RegisterPhysicsComponents();
  RegisterAnalysisComponents();
  RegisterUiComponents();
}

}  // namespace engine
