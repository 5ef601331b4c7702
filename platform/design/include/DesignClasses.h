#pragma once
// The classes a design may name: the layer's controls and its timer.

// Registers each, once; a form does before it reads its design.
void RegisterDesignClasses();
