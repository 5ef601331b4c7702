#pragma once
// The classes a design may name: the layer's controls and its timer.

// Registers the layer's classes with RegisterClass(); calls after the first
// do nothing. A form calls it before it reads its design.
void RegisterDesignClasses();
