#pragma once
#include "common/json/JsonShape.h"

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The program's settings file as one JSON document, shared by everything that keeps values in
// it (the user settings, the window layout). It is read once, on first use, and written whole on
// every change, through a temporary file and a rename, so a crash never leaves half a file.
//
// What the program cannot use is never taken for empty and silently written over:
// - a file that is not JSON, nests deeper than any settings do, holds more values than any
//   settings file, or is over 1 MiB is renamed aside ("settings.json.unreadable-YYYYmmdd-HHMMSS")
//   and the program starts from defaults; the limits keep reading a file at the cap to a
//   fraction of a second;
// - something that is not a regular file (a folder, a pipe, a device) is not opened for reading
//   at all; it is left as it is and nothing is written over it;
// - a section that is not a JSON object ("workspace": "x") is dropped and starts empty.
// Each of these leaves a text for the user, taken once with takeProblem().
//
// Of what a readable file holds the program keeps only what its own settings can be: the three
// sections, no deeper than its own values nest (keptDepth), with at most keptTextBytes of names
// and texts in all, taken in the order of the sections and of the file; the rest (another
// program's values, a section grown by hand) is left out of every rewrite. So what it writes
// always reads back, and a write that would give a file it refuses to read is refused itself,
// leaving the file as it was. Every value of a file that is read is kept (keptValues is as many
// as a file read can hold): a count of its own would leave out values of a file read whole, and
// those the program adds to a file near it.
// Nothing is left out unseen: when the file holds more than is kept, it is first copied as it
// was ("settings.json.original-YYYYmmdd-HHMMSS") and the user told; when no copy can be made,
// the file is not replaced at all, as if it could not be read.
class SettingsFile {
public:
    static constexpr std::size_t maxBytes = 1024 * 1024;
    static constexpr int maxNesting = 64;
    static constexpr std::size_t maxValues = 16 * 1024;
    // The deepest value the program writes: list_views.<list>.<profile>.columns.<n>.name.
    static constexpr int keptDepth = 6;
    static constexpr std::size_t keptValues = maxValues;
    static constexpr std::size_t keptTextBytes = 256 * 1024;
    // What a file read may hold (maxNesting, maxValues): the reader reads nothing beyond it.
    static CommonLib::JsonLimits_s jsonLimits();

    // The one document of that path in this process, while anybody holds it.
    static std::shared_ptr<SettingsFile> forPath(const std::string& filePath);

    explicit SettingsFile(std::string filePath);

    const std::string& filePath() const { return m_filePath; }

    // The value at path; empty when it is not stored.
    std::string get(const boost::property_tree::ptree::path_type& path);
    // Stores the value and writes the whole document: 0, or QVN_ERR_SETTINGS_WRITE with
    // nothing changed.
    int put(const boost::property_tree::ptree::path_type& path, const std::string& value);
    // The same for a whole sub-tree (a list's column layout).
    std::optional<boost::property_tree::ptree> getChild(const boost::property_tree::ptree::path_type& path);
    int putChild(const boost::property_tree::ptree::path_type& path, const boost::property_tree::ptree& child);

    // What went wrong reading the file, in words for the user; empty when nothing did or when it
    // was taken before.
    std::string takeProblem();
    // Whether what stands at the path cannot be replaced (a folder, a pipe, a file that cannot be
    // read): writes fail, and the user was told so with the problem above.
    bool cannotBeReplaced();
    // Why the last write failed, in words for the user: what the system said ("Permission
    // denied", "No space left on device"), or why the program refused it; empty after a write
    // that succeeded.
    std::string writeFailure();

private:
    void loadOnce();
    // The text of a file that was read as JSON; empty otherwise.
    std::string load();
    void keepAside(const std::string& why);
    // Copies the file as it was read before a rewrite leaves out what it holds beyond the kept.
    void keepOriginal(const std::string& original, std::size_t leftOut);
    void dropMisshapenSections();
    void keepOnlyWhatSettingsHold();
    int writeChanged(boost::property_tree::ptree changed);

    std::recursive_mutex m_lock;
    const std::string m_filePath;
    boost::property_tree::ptree m_tree;
    bool m_loaded = false;
    bool m_cannotBeReplaced = false;
    std::string m_problem;
    std::string m_writeFailure;
};
