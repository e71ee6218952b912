#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

class DocumentControls;

// The settings both gateway tables keep per row, read from a row of the tables' JSON form.
// Reading a row without one of the keys raises the property-tree error.
struct RowSnapshot {
    explicit RowSnapshot(const boost::property_tree::ptree& row);
    bool isRx = false;
    bool isTx = false;
    int txRate = 0;

protected:
    bool settingsMatch(const boost::property_tree::ptree& row) const;
};

// A row of the NMEA 2000 PGN table ("DBElementN2KPGNsGridTableAdaptor").
struct PgnRowSnapshot : RowSnapshot {
    explicit PgnRowSnapshot(const boost::property_tree::ptree& row);
    bool matches(const boost::property_tree::ptree& row) const;
    int pgn = 0;
};

// A row of the NMEA 0183 sentence table ("DBN183SentencesGridTableAdaptor").
struct SentenceRowSnapshot : RowSnapshot {
    explicit SentenceRowSnapshot(const boost::property_tree::ptree& row);
    bool matches(const boost::property_tree::ptree& row) const;
    std::string formatter;
};

// The values of a configuration as it was loaded, against which a document tells whether it
// has been changed: the text of every UI client and, for the gateway families (1, 6 and 7),
// every row of the PGN and sentence tables; for an engine monitor's gauge, the device's curve a
// save keeps with its text as well. Editing a value and editing it back counts as no change.
class ConfigSnapshot {
public:
    void take(DocumentControls& controls);
    void clear();
    bool isTaken() const { return m_taken; }
    // True when a client's text, a gauge's kept curve or a table row differs from the snapshot,
    // or the configuration has more of them than the snapshot.
    bool differsFrom(DocumentControls& controls) const;
    // Where the values are those of the snapshot but a send would write other gauge curves than
    // it did then (a custom gauge changed, deleted or given a namesake in the custom gauge folder
    // since): why the device does not hold what a send writes, naming each channel, to follow
    // "not synchronized: "; empty where every curve is as it was.
    std::string partedCurvesText(DocumentControls& controls) const;

private:
    bool m_taken = false;
    std::vector<std::string> m_values;
    // Each gauge's curve as a save keeps it (the device's kept curve; empty for a gauge of the
    // lists) and as a send writes it, in the model's order.
    std::vector<std::vector<std::uint8_t>> m_curvesSaved;
    std::vector<std::vector<std::uint8_t>> m_curvesWritten;
    std::vector<PgnRowSnapshot> m_pgnRows;
    std::vector<SentenceRowSnapshot> m_sentenceRows;
};
