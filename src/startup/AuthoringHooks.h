#pragma once
// The authoring components sit beside the gameplay and cannot reach the home scene's components;
// the programs that link both hand them what they add.
namespace startup {
void InstallAuthoringHooks();
}
