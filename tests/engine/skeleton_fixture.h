#pragma once
// A small figure for the skeleton tests: root, torso and arm; a body slot on the torso and a hand slot on
// the arm; one animation touching every kind of timeline. The numbers the tests expect are worked out by
// hand from these values.
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace qvtest {

inline const char* const kFigureJson = R"({
  "skeleton": {"hash": "fig", "spine": "2.1.27", "width": 100, "height": 200},
  "bones": [
    {"name": "root", "x": 10, "y": 20},
    {"name": "torso", "parent": "root", "length": 40, "y": 50, "rotation": 90},
    {"name": "arm", "parent": "torso", "x": 40, "rotation": -90, "scaleX": 2}
  ],
  "slots": [
    {"name": "body", "bone": "torso", "attachment": "body"},
    {"name": "hand", "bone": "arm", "color": "ffffff80", "attachment": "fist"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"path": "parts/body", "x": 20, "width": 40, "height": 10}},
      "hand": {
        "fist": {"rotation": 45, "width": 10, "height": 10},
        "open": {"name": "open_hand", "x": 5, "width": 12, "height": 8}
      }
    }
  },
  "animations": {
    "wave": {
      "bones": {
        "root": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 1, "x": 100, "y": -10}]},
        "torso": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}, {"time": 2, "angle": 0}]},
        "arm": {
          "rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}],
          "scale": [{"time": 0, "x": 1, "y": 1, "curve": [0.3333333333333333, 1, 0.6666666666666666, 1]},
                    {"time": 1, "x": 3, "y": 1}]
        }
      },
      "slots": {
        "hand": {
          "attachment": [{"time": 0.5, "name": "open"}, {"time": 1.5, "name": null}],
          "color": [{"time": 0.5, "color": "ff000000"}, {"time": 1.5, "color": "0000ffff"}]
        }
      },
      "events": [{"time": 1, "name": "ignored"}]
    },
    "nod": {"bones": {"torso": {"rotate": [{"time": 0, "angle": 30}]}}}
  }
})";

inline std::shared_ptr<const engine::skeleton::SkeletonData> figureData(double scale = 1) {
  auto result = engine::skeleton::SkeletonData::load(kFigureJson, scale);
  return result.data;
}

}  // namespace qvtest
