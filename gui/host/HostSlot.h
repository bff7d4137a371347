#pragma once
// The installed implementation of a host interface, or its neutral one when
// nothing is installed. Shared by the host registries of every library.
template <typename T> T &installedOr(T *installed, T &neutral) {
  return installed ? *installed : neutral;
}
