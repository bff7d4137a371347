#pragma once
// What a view transform reads from a play-field camera. The camera itself
// lives with the level world; drawing code only needs these few values.
#include "gui/util/Point.h"

#include <boost/shared_ptr.hpp>

#include <vector>

// A record the game window hangs on a camera so that every view made from
// it carries the record along; the view only copies the references.
class ViewAttachment {
public:
  virtual ~ViewAttachment() = default;
};

using ViewAttachments = std::vector<boost::shared_ptr<ViewAttachment>>;

class ViewCamera {
public:
  virtual ~ViewCamera() = default;
  // The world point at the centre of the view.
  virtual Point getPosition() const = 0;
  // World units per screen pixel.
  virtual double getZoom() const = 0;
  virtual double getFade() const = 0;
  virtual bool getViewFlag() const = 0;
  virtual const ViewAttachments &getAttachments() const = 0;
};

// What a view transform reads from a layer of the play field: how far the
// layer moves with the camera (1 moves with it, 0 stays put).
class ViewLayer {
public:
  virtual ~ViewLayer() = default;
  virtual double getParallaxX() const = 0;
  virtual double getParallaxY() const = 0;
};
