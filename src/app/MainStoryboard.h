#pragma once

// Registers the scenes of the storyboard "Main" and its initial scene, the profile picker
// "SelectUser". Safe to call more than once.
void registerMainStoryboard();
