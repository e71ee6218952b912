#pragma once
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
// - a file that is not JSON, nests deeper than any settings do, or is over 1 MiB is renamed
//   aside ("settings.json.unreadable-YYYYmmdd-HHMMSS") and the program starts from defaults;
// - something that is not a regular file (a folder, a pipe, a device) is not opened for reading
//   at all; it is left as it is and nothing is written over it;
// - a section that is not a JSON object ("workspace": "x") is dropped and starts empty.
// Each of these leaves a text for the user, taken once with takeProblem().
class SettingsFile {
public:
    static constexpr std::size_t maxBytes = 1024 * 1024;
    static constexpr int maxNesting = 64;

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

private:
    void loadOnce();
    void load();
    void keepAside(const std::string& why);
    void dropMisshapenSections();
    int writeChanged(boost::property_tree::ptree changed);

    std::recursive_mutex m_lock;
    const std::string m_filePath;
    boost::property_tree::ptree m_tree;
    bool m_loaded = false;
    bool m_cannotBeReplaced = false;
    std::string m_problem;
};

// Whether a JSON text nests objects and arrays no deeper than maxDepth (strings are skipped).
bool jsonNestingWithin(const std::string& text, int maxDepth);
