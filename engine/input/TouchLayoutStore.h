#pragma once
#include <map>
#include <string>

#include "engine/input/TouchControls.h"

namespace engine {

/// The player's touch layouts, one per screen shape ("4:3", "16:9", "21:9", ...), kept in
/// touch_layout.json in the data folder:
///   { "layouts": { "16:9": { "aspect": 1.7778, "opacity": 0.85,
///                            "stick": {"x": 170, "y": 550, "radius": 110}, "Z": {...}, "X": {...},
///                            "Space": {...}, "C": {...}, "V": {...} } } }
/// Every change rewrites the file whole through a temporary file and a rename, so a crash never
/// leaves half a file. A file that does not read back is logged, moved aside as
/// touch_layout.json.bad and the standard layouts are used.
class TouchLayoutStore {
public:
    static TouchLayoutStore& Instance();

    /// Reads the layouts saved in `dataDir` ("" keeps them for this run only).
    void Open(const std::string& dataDir);
    /// Forgets every layout and the folder (tests, a new run).
    void Close();

    /// The shape a `width` x `height` screen counts as: the nearest of the common phone and
    /// monitor shapes.
    static std::string AspectBucket(int width, int height);
    /// Width / height of a shape named by AspectBucket.
    static float BucketAspect(const std::string& bucket);

    /// The saved layout of `bucket`, or the standard one.
    TouchLayout Get(const std::string& bucket) const;
    bool Has(const std::string& bucket) const { return _saved.count(bucket) != 0; }
    /// Keeps `layout` for `bucket` and writes the file. False (logged) when the file cannot be
    /// written; the layout is used for this run anyway.
    bool Save(const std::string& bucket, const TouchLayout& layout);
    /// Back to the standard layout for `bucket`.
    bool Reset(const std::string& bucket);

    /// Parses the file's text; false with `error` naming `file` and the entry at fault.
    static bool Parse(const std::string& text, const std::string& file, std::map<std::string, TouchLayout>& out,
                      std::string& error);
    static std::string Serialise(const std::map<std::string, TouchLayout>& layouts);
    const std::string& path() const { return _path; }

private:
    bool Write();
    std::string _path;
    std::map<std::string, TouchLayout> _saved;
};

}  // namespace engine
