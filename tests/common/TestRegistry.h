#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Test classes register themselves so one executable per folder can hold many of them.
namespace TestRegistry
{
struct Entry {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
};
std::vector<Entry>& entries();
struct Registrar {
    Registrar(const char* name, std::function<std::unique_ptr<QObject>()> make)
    {
        entries().push_back({ name, std::move(make) });
    }
};
} // namespace TestRegistry

#define TN_TEST(Class)                                                                                                 \
    static TestRegistry::Registrar tn_registrar_##Class(#Class, [] { return std::unique_ptr<QObject>(new Class); })
