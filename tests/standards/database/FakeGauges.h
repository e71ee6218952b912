/*
 * Stands in for the gauge catalogues with fixed lists held in memory. A FakeGaugeSource makes a
 * FakeCatalogue from its built-in or its custom list; select then narrows that catalogue to one
 * data type, and the lookups by index and by key work on this selection, so they find nothing
 * before select is called. The FakeGauge objects are shared between the source's lists and the
 * catalogues made from them.
 */
#pragma once
#include "standards/database/IGaugeCatalogue.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A gauge whose device block is the 24-byte head with its points (each pair the point's number
// twice), then its key.
class FakeGauge : public StandardsLib::IGauge {
public:
    FakeGauge(std::string key, std::string name, int dataType, bool user, int points = 0)
        : key(std::move(key))
        , name(std::move(name))
        , dataType(dataType)
        , user(user)
        , points(points)
    {
    }
    std::vector<std::uint8_t> deviceBlock(const std::string& text) const override
    {
        // The length is 24 + 16 * points + the text's size: "EQ21_L_T_2" with 2 points takes 24 +
        // 32 + 10 = 66 bytes. The text's size and the number of points are each stored in one
        // byte, so both have to stay below 256. The key at the end is the text passed in, not the
        // gauge's own key.
        std::vector<std::uint8_t> block(24, 0);
        block[0] = static_cast<std::uint8_t>(dataType);
        block[16] = 0xFA;
        block[17] = user ? 2 : 1;
        block[18] = static_cast<std::uint8_t>(text.size());
        block[21] = block[22] = 0xFD;
        block[23] = static_cast<std::uint8_t>(points);
        for (int p = 0; p < points; ++p)
            block.insert(block.end(), 16, static_cast<std::uint8_t>(p + 1));
        block.insert(block.end(), text.begin(), text.end());
        return block;
    }
    bool isUserDefined() const override { return user; }
    std::string displayName() const override { return name; }

    std::string key;
    std::string name;
    int dataType;
    bool user;
    int points;
};

// A collection over a fixed list of gauges, selecting by data type in list order.
class FakeCatalogue : public StandardsLib::IGaugeCatalogue {
public:
    explicit FakeCatalogue(std::vector<std::shared_ptr<FakeGauge>> gauges)
        : all(std::move(gauges))
    {
    }
    void select(int dataType) override
    {
        // Without this, gauges of the type selected before would stay in the list.
        selection.clear();
        for (const auto& gauge : all)
            if (gauge->dataType == dataType)
                selection.push_back(gauge);
    }
    std::size_t count() const override { return selection.size(); }
    std::string nameAt(std::size_t index) const override
    {
        return index < selection.size() ? selection[index]->name : kNoGauge;
    }
    std::string keyAt(std::size_t index) const override
    {
        return index < selection.size() ? selection[index]->key : std::string();
    }
    std::size_t longestNameLength() const override
    {
        // Taken over all the gauges, not just the selection, so it does not change with select; it
        // is 1 when there are none.
        std::size_t longest = 1;
        for (const auto& gauge : all)
            longest = std::max(longest, gauge->name.size());
        return longest;
    }
    std::size_t loadedCount() const override { return all.size(); }
    std::shared_ptr<StandardsLib::IGauge> findByKey(const std::string& key) const override
    {
        // A gauge of another data type is not found, even though the catalogue holds it.
        for (const auto& gauge : selection)
            if (gauge->key == key)
                return gauge;
        return nullptr;
    }
    // Reads nothing and only counts the calls.
    void loadFolder() override { ++loads; }
    // The full list stays, so loadedCount is unchanged and a later select fills the selection
    // again.
    void clear() override { selection.clear(); }

    std::vector<std::shared_ptr<FakeGauge>> all;
    std::vector<std::shared_ptr<FakeGauge>> selection;
    int loads = 0;
};

// The built-in gauges and the custom ones, as lists the tests may change between selectors.
class FakeGaugeSource : public StandardsLib::IGaugeCatalogueSource {
public:
    std::unique_ptr<StandardsLib::IGaugeCatalogue> makeBuiltIn() const override
    {
        // The catalogue gets its own copy of the list: a gauge added to builtIn later appears only
        // in catalogues made after that.
        return std::make_unique<FakeCatalogue>(builtIn);
    }
    std::unique_ptr<StandardsLib::IGaugeCatalogue> makeCustom() const override
    {
        return std::make_unique<FakeCatalogue>(custom);
    }

    // Engine temperature (37), oil pressure (31) and fluid level (45) gauges.
    std::vector<std::shared_ptr<FakeGauge>> builtIn {
        std::make_shared<FakeGauge>("EQ21_L_T_2", "VDO, Temperature 120C", 37, false, 2),
        std::make_shared<FakeGauge>("EQ22_L_T_3", "VDO, Temperature 150C", 37, false, 3),
        std::make_shared<FakeGauge>("EQ31_P_5", "VDO, Pressure 5 bar", 31, false, 2),
        std::make_shared<FakeGauge>("VDO_10_180", "VDO, Tank 10-180", 45, false, 4),
    };
    // Type 25 has no built-in counterpart in the list above, so only a custom catalogue offers a
    // gauge for it.
    std::vector<std::shared_ptr<FakeGauge>> custom {
        std::make_shared<FakeGauge>("MY_TANK", "My tank", 45, true, 1),
        std::make_shared<FakeGauge>("MY_OIL", "My oil sender", 31, true, 2),
        std::make_shared<FakeGauge>("MY_BOOST", "My boost sender", 25, true, 2),
    };
};
