/*
 * Gives a Programmer its input files from memory. A test puts images on a shelf by file name, and
 * the factory taken from that shelf makes file objects that look up their entry when opened. The
 * shelf holds bare image pointers, and the factory and its files refer back to the shelf, so shelf
 * and images must outlive every file and factory made from them. An entry is copied at open, so a
 * later put under the same name does not reach a file that is already open.
 */
#pragma once
#include "app/firmware/filemanager/IProgrammingFile.h"
#include "app/firmware/filemanager/ProgrammerFileManager.h"
#include "app/firmware/images/MemBlocks.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Programming files the test puts on a shelf by file name: opening one gives the test's image
// as it is, characterisations change nothing.
struct FakeShelf {
    struct Entry {
        int kind = QuorKitLib::IProgrammingFile::kindMainApplication;
        QuorKitLib::MemBlocks* image = nullptr;
        int architecture = 9;
        std::uint16_t version = 2000;
        // Empty: every platform but the undefined one.
        std::vector<std::uint16_t> platforms;
    };
    std::map<std::string, Entry> files;

    void put(const std::string& name, int kind, QuorKitLib::MemBlocks* image)
    {
        // Putting a name again replaces its whole entry, so a changed version or platform list
        // goes back to the default.
        Entry entry;
        entry.kind = kind;
        entry.image = image;
        files[name] = entry;
    }

    QuorKitLib::ProgrammerFileManager::FileFactory factory();
};

class FakeProgrammingFile : public QuorKitLib::IProgrammingFile {
public:
    explicit FakeProgrammingFile(FakeShelf& shelf)
        : m_shelf(shelf)
    {
    }
    void open(const std::string& path) override
    {
        // The folder is ignored: "product.quop" and a full path ending in it find the same entry.
        const auto it = m_shelf.files.find(std::filesystem::path(path).filename().string());
        if (it == m_shelf.files.end())
            throw CommonLib::QuorErr(QVN_ERR_FILE_CANNOT_OPEN, "cannot open " + path, "FakeProgrammingFile::open");
        m_entry = it->second;
    }
    int kind() const override { return m_entry.kind; }
    QuorKitLib::MemBlocks* image() override { return m_entry.image; }
    int architectureId() const override { return m_entry.architecture; }
    std::vector<std::uint16_t> modelIds() const override { return { 40 }; }
    bool hasPlatform(std::uint16_t id) const override
    {
        if (m_entry.platforms.empty())
            return id != QuorKitLib::ProgrammerFileManager::platformUndefined;
        return std::find(m_entry.platforms.begin(), m_entry.platforms.end(), id) != m_entry.platforms.end();
    }
    std::uint16_t firmwareVersion() override { return m_entry.version; }
    std::uint32_t firmwareCrc() const override { return 0; }
    void characteriseBootloader(std::shared_ptr<CommonLib::ILogger>) override { }
    void mergeBootloaderWithBootBoot(QuorKitLib::MemBlocks&, const CalendarDate&, const ClockTime&,
        std::shared_ptr<CommonLib::ILogger>) override
    {
    }
    void characteriseMainApplication(const CalendarDate&, const ClockTime&, std::uint16_t, std::uint16_t,
        std::shared_ptr<CommonLib::ILogger>) override
    {
    }
    void characteriseNmeaName(std::uint32_t, std::shared_ptr<CommonLib::ILogger>) override { }
    void characteriseProductInfo(std::uint32_t, std::uint16_t, std::shared_ptr<CommonLib::ILogger>) override { }

private:
    FakeShelf& m_shelf;
    // Before the first successful open this is a default entry, whose image is null.
    FakeShelf::Entry m_entry;
};

// Defined below the class because make_unique needs the complete type. The lambda keeps the
// shelf's address, so the shelf must not move.
inline QuorKitLib::ProgrammerFileManager::FileFactory FakeShelf::factory()
{
    return [this] { return std::make_unique<FakeProgrammingFile>(*this); };
}
