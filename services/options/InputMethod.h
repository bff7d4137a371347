#pragma once
// The control methods. Their names are what "options.xml" stores and what
// scripts exchange (Options::controlMethodName / controlMethodFromName).
enum InputMethod {
  kInputMouseKeyboard = 0,
  kInputAccelerometer = 1,
  kInputTouch = 2,
  kInputJoystick = 3,
  kInputPhysicalJoystick = 4,
  kInputThrust = 5,
  kInputSlide = 6,
  kInputTrackpad = 7,
  kInputNone = 8,
};
