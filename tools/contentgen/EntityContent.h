#pragma once
namespace contentgen {
class Content;
// The entity catalogue's pictures: every image cell and animation it
// names, drawn as figures of their kind, "entityintersections.xml" with
// sizes, shadows and physics shapes for every base definition, and the
// English texts of its string keys.
void writeEntityContent(Content &content);
} // namespace contentgen
