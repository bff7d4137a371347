#pragma once
// The framework's own pictures, animations and texts: boot bar, dialog
// frames, buttons, check boxes, sliders, lists, scroll bars, cursors, the
// console, tooltips and particles.
namespace contentgen {

class Content;

void writeFrameworkContent(Content &content);

} // namespace contentgen
