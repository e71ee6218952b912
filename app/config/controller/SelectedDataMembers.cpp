/*
 * Reads and checks the top-level members of a selected_data tree. familyOfData and
 * translateTypeOfData need the tree alone; checkDataMembers and applyDatabaseMembers work against
 * a document that already has its base model id and translate type. Data that contradict
 * themselves or the document raise std::runtime_error, while members that have no place in the
 * document are noted through addValueNote. A gateway's database is loaded before the numbers
 * beside it are compared, because the expected numbers come from the document.
 */
#include "app/config/controller/SelectedDataMembers.h"

#include "app/config/documents/DocumentControls.h"
#include "app/config/documents/SelectorValues.h"
#include "app/config/families/ModelFamilies.h"
#include "common/models/IdentifierNames.h"
#include "common/errors/QVNErrorCode.h"
#include "common/json/JsonMembers.h"
#include "common/support/HexDigits.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBMemImage.h"

#include <boost/property_tree/ptree.hpp>

#include <optional>
#include <stdexcept>
#include <vector>

using boost::property_tree::ptree;

namespace {

// The error texts of checkDataMembers spell this value out again, so a change here has to reach
// them too.
constexpr const char* kSelectedDataType = "selected_data";

// A whole number written in decimal digits, blanks around them allowed.
std::optional<long long> wholeNumber(const ptree& value, std::size_t digits)
{
    if (!value.empty())
        return std::nullopt;
    const std::string bare = withoutBlanksAround(value.data());
    // A sign, a decimal point or an inner blank yields no number, so "-5" and "1.0" are refused.
    // The digit limit also keeps std::stoll from overflowing: the callers pass 5 and 9.
    if (bare.empty() || bare.size() > digits || bare.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(bare);
}

// The numbers a gateway's selected data write beside its database, as getConfigData writes them.
struct DatabaseNumber {
    const char* member;
    bool engineMonitor; // the engine monitor's data write it too
};
// databaseNumber has to know each name listed here except the size, because it answers a name it
// does not recognise with the database size.
constexpr DatabaseNumber kDatabaseNumbers[] = {
    { "n2k_build_number", true },
    { "n2k_version_supported", true },
    { "n183_build_number", false },
    { "n183_version_supported", false },
    { "device_database_size", false },
};

// The text of one of the data's own members; a list or an object in its place refuses the data,
// saying what belongs there.
std::string memberText(const ptree& value, const CommonLib::JsonTextObjects& objects, const std::string& member,
    const std::string& belongs)
{
    // A node without children passes both tests and gives its own text, which the callers treat as
    // not given when it is empty.
    if (isJsonObject(value, objects) && !value.empty())
        throw std::runtime_error("The file's \"" + member + "\" is an object, where " + belongs + " belongs.");
    if (!value.empty())
        throw std::runtime_error("The file's \"" + member + "\" is a list, where " + belongs + " belongs.");
    return value.data();
}

// Why the bytes of a database that the document did not load (rc, the code of the load) are no
// database of the document's device.
std::string databaseFault(int rc, std::size_t bytes, DocumentControls& document)
{
    const std::string device = CommonLib::baseModelName(static_cast<std::uint16_t>(document.getBaseModelId()));
    const auto* image = dynamic_cast<const StandardsLib::DBMemImage*>(&document.getBuilder());
    const std::string member = "The file's \"device_database\" ";
    switch (rc) {
    case QVN_ERR_DB_IMAGE_RANGE:
        return member + "is " + std::to_string(bytes) + " bytes, more than a " + device + " holds ("
            + std::to_string(image != nullptr ? image->capacity() : StandardsLib::kDBStorageSize) + ").";
    case QVN_ERR_DB_IMAGE_CORRUPT:
        return member + "is damaged: its check word or the size it gives its database does not match its bytes.";
    case QVN_ERR_DB_WRONG_PRODUCT:
        return member + "holds the database of another kind of device than a " + device + ".";
    case QVN_ERR_DB_NO_DATABASE:
        return member + "holds no database of any device in its " + std::to_string(bytes) + " bytes.";
    default:
        return member + "holds no database of a " + device + ".";
    }
}

// The value the document's own database gives for a member, as text. The build numbers and
// versions come from the build stamp; what is left is the size, counted from the hexadecimal text
// at two digits a byte, so 4096 digits give "2048".
std::string databaseNumber(const DocumentControls& document, const std::string& member, std::size_t hexLength)
{
    const DocumentBuildStamp stamp = document.getBuildStamp();
    if (member == "n2k_build_number")
        return std::to_string(stamp.n2kBuildNumber);
    if (member == "n2k_version_supported")
        return std::to_string(stamp.n2kVersionSupported);
    if (member == "n183_build_number")
        return std::to_string(stamp.n183BuildNumber);
    if (member == "n183_version_supported")
        return std::to_string(stamp.n183VersionSupported);
    return std::to_string(hexLength / 2);
}

} // namespace

// Takes the family from the first of the two members that is present, base_model_id before
// model_id. A bad base_model_id refuses the file, and model_id is not tried in its place.
// base_model_id is used as the family itself, while model_id is mapped to one by modelFamilyOf.
int familyOfData(const ptree& tree, const CommonLib::JsonTextObjects& objects)
{
    for (const char* member : { "base_model_id", "model_id" }) {
        const auto value = tree.get_child_optional(member);
        if (!value)
            continue;
        const std::optional<long long> id = wholeNumber(*value, 5);
        // Five digits reach 99999, so the range is tested before the cast to 16 bits: a model_id
        // of 65579 would otherwise wrap to 43. An unreadable or too large id becomes 0 and goes
        // through the family test below.
        const int family = !id || *id > 0xFFFF       ? 0
            : member == std::string("base_model_id") ? static_cast<int>(*id)
                                                     : QuorKitLib::modelFamilyOf(static_cast<std::uint16_t>(*id));
        if (!QuorKitLib::isConfiguredFamily(family))
            throw std::runtime_error("The file's \"" + std::string(member) + "\" '" + shownJsonValue(*value, objects)
                + "' is no device whose configuration this program keeps.");
        return family;
    }
    throw std::runtime_error("The file does not say which device it configures (no \"base_model_id\").");
}

int translateTypeOfData(const ptree& tree, const CommonLib::JsonTextObjects& objects, int family)
{
    const auto value = tree.get_child_optional("translate_type");
    if (!value)
        throw std::runtime_error(
            "The file does not say which base configuration it starts from (no \"translate_type\").");
    // Nine digits stay below the limit of a 32-bit int, so the cast in the return keeps the value.
    const std::optional<long long> type = wholeNumber(*value, 9);
    if (!type || !QuorKitLib::translateTypeFitsFamily(family, *type))
        throw std::runtime_error("The file's \"translate_type\" '" + shownJsonValue(*value, objects)
            + "' is no base configuration of a " + CommonLib::baseModelName(static_cast<std::uint16_t>(family)) + ".");
    return static_cast<int>(*type);
}

void checkDataMembers(const ptree& tree, const CommonLib::JsonTextObjects& objects, DocumentControls& document)
{
    // Comes before the lookups by name: get_child_optional gives just one of several members with
    // the same name, and the others would go unread.
    if (const std::optional<std::string> twice = CommonLib::memberGivenTwice(tree))
        throw std::runtime_error("The file gives \"" + shownValue(*twice) + "\" twice.");
    const auto type = tree.get_child_optional("type");
    if (!type)
        throw std::runtime_error("The file is no configuration: it gives no \"type\" 'selected_data'.");
    if (!type->empty() || withoutBlanksAround(type->data()) != kSelectedDataType)
        throw std::runtime_error("The file is no configuration: its \"type\" is '" + shownJsonValue(*type, objects)
            + "', where a configuration's is 'selected_data'.");
    const bool gateway = QuorKitLib::isGatewayFamily(document.getBaseModelId());
    for (const ptree::value_type& member : tree) {
        const std::string& name = member.first;
        bool known = name == "type" || name == "base_model_id" || name == "model_id" || name == "translate_type"
            || name == "controls_selected_data";
        known = known || (gateway && (name == "serial_baud_rate" || name == "p_code" || name == "device_database"));
        // For a family that is no gateway, this makes n2k_build_number known, while
        // device_database_size stays unknown and is noted below.
        for (const DatabaseNumber& number : kDatabaseNumbers)
            known = known || ((gateway || number.engineMonitor) && name == number.member);
        if (!known)
            document.addValueNote({ {}, name, "member", true });
    }
}

void applyDatabaseMembers(const ptree& tree, const CommonLib::JsonTextObjects& objects, DocumentControls& document)
{
    const bool gateway = QuorKitLib::isGatewayFamily(document.getBaseModelId());
    // Translate type 0 marks a configuration read from a device, the only kind whose database and
    // numbers are taken up here.
    const bool fromDevice = document.getTranslateType() == 0;
    const auto database = tree.get_child_optional("device_database");
    const std::string hex = database
        ? memberText(*database, objects, "device_database", "the hexadecimal text of the database read from the device")
        : std::string();
    if (gateway && !hex.empty()) {
        if (!fromDevice) {
            // A database goes with the configuration read from a device alone.
            document.addValueNote({ {}, "device_database", "member", true });
        } else {
            std::vector<std::uint8_t> bytes;
            if (!bytesOfHexText(hex, bytes))
                throw std::runtime_error("The file's \"device_database\" is not hexadecimal text.");
            // Has to come before isDatabaseBlank, getDatabaseHex and the build stamp are asked
            // below, since they tell of the database the document holds by then.
            if (const int rc = document.loadDatabaseImage(bytes); rc != 0)
                throw std::runtime_error(databaseFault(rc, bytes.size(), document));
        }
    }
    // What the selected data write beside a database the document holds, as they write it.
    const bool written = fromDevice && (gateway ? !document.isDatabaseBlank() : true);
    // Stays empty unless a gateway's database is held. Only its length is used, for
    // device_database_size, which the loop skips for other families.
    std::string held;
    if (written && gateway)
        document.getDatabaseHex(held);
    for (const DatabaseNumber& number : kDatabaseNumbers) {
        if (!gateway && !number.engineMonitor)
            continue;
        const auto value = tree.get_child_optional(number.member);
        const std::string given = value ? memberText(*value, objects, number.member, "a whole number") : std::string();
        if (!written) {
            // The numbers of a database the file was saved with and no longer gives: it is damaged.
            if (!given.empty() && gateway && fromDevice)
                throw std::runtime_error("The file's \"" + std::string(number.member)
                    + "\" describes a device_database that the file does not give.");
            if (!given.empty())
                document.addValueNote({ {}, number.member, "member", true });
            continue;
        }
        const std::string own = databaseNumber(document, number.member, held.size());
        // A missing number is noted together with the document's own value; one that is given must
        // match it as text, apart from blanks around it. Where the document's value is "2048", "
        // 2048 " passes and "02048" is refused.
        if (given.empty())
            document.addValueNote({ number.member, own, {}, false });
        else if (withoutBlanksAround(given) != own)
            throw std::runtime_error("The file's \"" + std::string(number.member) + "\" '" + shownValue(given)
                + "' is not the one its database holds ('" + own + "').");
    }
}
