#pragma once
#include <cstdint>
#include <string>

#include "standards/repository/RepositoryContext.h"
#include "standards/tables/FieldValue.h"

namespace QuorKitLib {

// A repository behind an interface, with a name, so that test harnesses can hold several.
class IRepository {
public:
    virtual void addSlots(int type, int count) = 0;
    virtual std::string name() const = 0;
    virtual void clearAll() = 0;
    virtual int store(const FieldValue& value, int type, int reference, int instance, int source) = 0;
    virtual int fetch(FieldValue& out, int type, int reference, int instance, bool shadow) = 0;
    virtual void setInstance(int type, int reference, int instance, int newInstance) = 0;
    virtual void setBit(int type, int instance, int bit, bool on) = 0;
    virtual std::uint32_t ageTimes100(int type, int reference, int instance) = 0;
    virtual ~IRepository() = default;
};

// Forwards to a repository context. The constructor borrows the context; adopt() makes an
// object that owns one (freed and deleted with the object).
class Repository : public IRepository {
public:
    Repository(std::string name, RepositoryContext* context);
    ~Repository() override;
    Repository(const Repository&) = delete;
    Repository& operator=(const Repository&) = delete;

    // Takes over a context made with new.
    static Repository* adopt(std::string name, RepositoryContext* context);

    void addSlots(int type, int count) override;
    std::string name() const override { return m_name; }
    void clearAll() override;
    int store(const FieldValue& value, int type, int reference, int instance, int source) override;
    int fetch(FieldValue& out, int type, int reference, int instance, bool shadow) override;
    void setInstance(int type, int reference, int instance, int newInstance) override;
    void setBit(int type, int instance, int bit, bool on) override;
    std::uint32_t ageTimes100(int type, int reference, int instance) override;
    RepositoryContext* context() const { return m_context; }
    bool ownsContext() const { return m_owned; }

private:
    std::string m_name;
    RepositoryContext* m_context;
    bool m_owned = false;
};

} // namespace QuorKitLib
