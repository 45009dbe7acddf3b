// Symbol table look-ups on a document-sized table of 10,000 tags.
#include "ladder/symbol_table.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kFoundationTags = 10000;

std::string TagOf(int i)
{
    std::string tag = "TAG_";
    tag += std::to_string(i * 7919 % 100003);
    return tag;
}

std::string AllocationOf(int i)
{
    std::string allocation = "D";
    allocation += std::to_string(10000 + i);
    return allocation;
}

void Fill(CSymbolTable& table)
{
    for (int i = 0; i < kFoundationTags; ++i)
        table.Add(TagOf(i), "comment", AllocationOf(i));
}

std::vector<std::string> Keys(std::string (*make)(int))
{
    std::vector<std::string> keys;
    for (int i = 0; i < kFoundationTags; ++i)
        keys.push_back(make(i));
    return keys;
}

// Looks the keys `make` gives up in a filled table kept in `order`, one a iteration, in turn.
template <class TLookUp>
void MeasureLookUps(benchmark::State& state, unsigned char order, std::string (*make)(int), TLookUp lookUp)
{
    CSymbolTable table(order);
    Fill(table);
    const auto keys = Keys(make);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookUp(table, keys[i]));
        i = (i + 1) % keys.size();
    }
}

void BM_SymbolLookupByTag(benchmark::State& state)
{
    MeasureLookUps(state, kSortByTag, TagOf,
                   [](CSymbolTable& table, const std::string& tag) { return table.GetAllocationNumber(tag); });
}
BENCHMARK(BM_SymbolLookupByTag);

void BM_SymbolLookupByAllocationNumber(benchmark::State& state)
{
    MeasureLookUps(state, kSortByTag, AllocationOf,
                   [](CSymbolTable& table, const std::string& allocation) { return table.GetTagName(allocation); });
}
BENCHMARK(BM_SymbolLookupByAllocationNumber);

// Look-ups in a table kept in another order (the tag browser's), where a tag is not the key.
void BM_SymbolLookupByTagInAllocationOrder(benchmark::State& state)
{
    MeasureLookUps(state, kSortByAllocationNumber, TagOf,
                   [](CSymbolTable& table, const std::string& tag) { return table.Find(tag); });
}
BENCHMARK(BM_SymbolLookupByTagInAllocationOrder);

void BM_SymbolTableFill(benchmark::State& state)
{
    for (auto _ : state) {
        CSymbolTable table;
        Fill(table);
        benchmark::DoNotOptimize(table.Count());
    }
}
BENCHMARK(BM_SymbolTableFill)->Unit(benchmark::kMillisecond);

} // namespace
