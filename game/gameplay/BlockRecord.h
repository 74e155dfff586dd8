#pragma once
// What the track knows of a block whether or not its scene object exists:
// the chart entry, its forward place and the marks that ride on it. Layout,
// landing times, revive places, the run log and the trace all read these;
// only the blocks near the ball are built as scene objects.
#include "data/record/SongConfig.h"

struct BlockRecord {
  SongConfig entry;
  /// Forward position on the track, track units.
  float zValue = 0.0f;
  /// Index of the progress mark riding on the block (0-3), -1 for none.
  int progressMark = -1;
  /// Index of the star riding on the block (0-2), -1 for none.
  int star = -1;

  /// What rides on the block as the block reports it: 0 nothing, 1 a
  /// progress mark, 2 a star (attached after a mark when it has both).
  int PropState() const { return star >= 0 ? 2 : (progressMark >= 0 ? 1 : 0); }
};
