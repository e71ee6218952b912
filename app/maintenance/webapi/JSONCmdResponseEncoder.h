#pragma once
#include <boost/property_tree/ptree.hpp>

#include <string>

namespace TestLib {

// What a command's reply must be: nothing for id 0, else {"jsonrpc": "2.0", "result": result,
// "id": id} in the pretty form of the property tree's writer.
class JSONCmdResponseEncoder {
public:
    virtual ~JSONCmdResponseEncoder() = default;
    virtual std::string encode();
    // Parses a reply and takes its "result" member; throws the property tree's errors.
    virtual void decode(const std::string& text);

    void setId(int id) { m_id = id; }
    int id() const { return m_id; }
    boost::property_tree::ptree& result() { return m_result; }

protected:
    int m_id = 0;
    boost::property_tree::ptree m_reply;
    boost::property_tree::ptree m_result;
};

// For commands the device answers with an empty body.
class JSONNoReplyResponseEncoder : public JSONCmdResponseEncoder {
public:
    JSONNoReplyResponseEncoder() { m_id = 0; }
};

} // namespace TestLib
