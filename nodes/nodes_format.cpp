// The formats a build's tree can be stored in: their names and the counts each can number.
#include <string>

#include "nodes/nodes.h"
#include "nodes/words.h"

namespace {

// Unsigned 16-bit fields number up to this many segs and vertices.
constexpr int32_t kUnsignedLimit = 65535;
// The most of anything this builder numbers in extended nodes, far beyond any level's
// needs: the seg and vertex tables of a build are sized by it.
constexpr int32_t kExtendedLimit = (1 << 24) - 1;

constexpr ChoiceWord<NodeFormat> kNames[] = {
    {NodeFormat::Vanilla, "vanilla"},   {NodeFormat::Limitless, "limitless"}, {NodeFormat::Extended, "extended"},
    {NodeFormat::Compressed, "compressed"}, {NodeFormat::Auto, "auto"},
};

}  // namespace

const char* NodeFormatName(NodeFormat format) { return WordOf(kNames, format, "vanilla"); }

bool ParseNodeFormat(const std::string& word, NodeFormat& format) { return ChoiceOf(kNames, word, format); }

NodeLimits LimitsOf(NodeFormat format) {
  switch (format) {
    case NodeFormat::Vanilla:
      return NodeLimits{};
    case NodeFormat::Limitless:
      return NodeLimits{kUnsignedLimit, kUnsignedLimit, kMaxBuildCount, kMaxBuildCount};
    default:
      return NodeLimits{kExtendedLimit, kExtendedLimit, kExtendedLimit, kExtendedLimit};
  }
}

NodeFormat FormatFitting(int32_t segs, int32_t vertices, int32_t ssectors, int32_t nodes) {
  for (NodeFormat format : {NodeFormat::Vanilla, NodeFormat::Limitless}) {
    const NodeLimits limits = LimitsOf(format);
    if (segs <= limits.segs && vertices <= limits.vertices && ssectors <= limits.ssectors && nodes <= limits.nodes) {
      return format;
    }
  }
  return NodeFormat::Extended;
}
