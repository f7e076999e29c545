// Shared by the plug-in tests: a fresh registry per test in ZxAPI, the message
// slots recording what would be shown, and a framework object that counts its
// lives and Initialize calls.
#pragma once

#include "plugins/ZxAPI.h"
#include "plugins/ZxAggregObject.h"
#include "services/Services.h"

#include <gtest/gtest.h>
#include <vector>

struct Probe : TZxAggregObject
{
    static inline int alive = 0;
    static inline int initialized = 0;

    explicit Probe(IUnknown* controller = nullptr) : TZxAggregObject(controller) { ++alive; }
    ~Probe() override { --alive; }
    void Initialize() override { ++initialized; }
};

class ZxFixture : public ::testing::Test
{
protected:
    struct Box
    {
        QString caption, text;
        services::MessageIcon icon;
    };

    void SetUp() override
    {
        Probe::alive = Probe::initialized = 0;
        InitializeZxAPI();
        services::ui().messageBox = [this](const services::MessageRequest& request) {
            boxes.push_back({request.caption, request.text, request.icon});
            messages.push_back(request.text);
            return mrOk;
        };
    }
    void TearDown() override
    {
        FinalizeZxAPI();
        services::ui() = {};
    }

    static TZxAPI& api() { return *dynamic_cast<TZxAPI*>(ZxAPI.get()); }
    static TZxInterfaceFactory makesProbe()
    {
        return [](ZxPtr<IUnknown>& intf) { intf = new Probe; };
    }

    std::vector<Box> boxes;
    std::vector<QString> messages;
};
