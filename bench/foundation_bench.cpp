// Symbol table look-ups on a document-sized table of 10,000 tags.
#include "ladder/symbol_table.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kTags = 10000;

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
    for (int i = 0; i < kTags; ++i)
        table.Add(TagOf(i), "comment", AllocationOf(i));
}

std::vector<std::string> Keys(std::string (*make)(int))
{
    std::vector<std::string> keys;
    for (int i = 0; i < kTags; ++i)
        keys.push_back(make(i));
    return keys;
}

void BM_SymbolLookupByTag(benchmark::State& state)
{
    CSymbolTable table;
    Fill(table);
    const auto tags = Keys(TagOf);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetAllocationNumber(tags[i]));
        i = (i + 1) % tags.size();
    }
}
BENCHMARK(BM_SymbolLookupByTag);

void BM_SymbolLookupByAllocationNumber(benchmark::State& state)
{
    CSymbolTable table;
    Fill(table);
    const auto allocations = Keys(AllocationOf);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetTagName(allocations[i]));
        i = (i + 1) % allocations.size();
    }
}
BENCHMARK(BM_SymbolLookupByAllocationNumber);

// Look-ups in a table kept in another order (the tag browser's), where a tag is not the key.
void BM_SymbolLookupByTagInAllocationOrder(benchmark::State& state)
{
    CSymbolTable table(kSortByAllocationNumber);
    Fill(table);
    const auto tags = Keys(TagOf);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Find(tags[i]));
        i = (i + 1) % tags.size();
    }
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
