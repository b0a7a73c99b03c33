// The host may sample a map on several threads at once, while its Setup page
// edits it. Samples then write nothing of the map but the grey flag (as one
// atomic word), and read the gradient-function flags that the page writes
// through one atomic word too: ThreadSanitizer (the tsan preset, which runs
// this suite) sees no race, and every sample is the answer of one of the six
// functions, never of flags half changed.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim/shading/shadecontext.h"
#include "support/floats.h"
#include "support/map_seam.h"
#include "texmap/functions.h"
#include "texmap/wiremap.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

class ThreadedSamplesTest : public EditorTest {
protected:
    void Choose(const GradientFunction& f)
    {
        SendMessageA(GetDlgItem(Page(), f.button), BM_CLICK, 0, 0);
    }
};

TEST_F(ThreadedSamplesTest, SamplesOnSeveralThreadsWhileThePageEditsTheFlags)
{
    // A point where the functions give five answers (cubic, the larger of u
    // and v, is vertical's here); the sampler as the host's generator calls
    // it, through its table.
    const float u = 0.2f, v = 0.65f;
    MapSampler& sampler = Inside(map).sampler;
    std::vector<std::string> byFunction;
    for (const GradientFunction& f : GRADIENT_FUNCTIONS) {
        Choose(f);
        sim::shading::SimShadeContext sc;
        byFunction.push_back(sombril_test::Text(sampler.Sample(sc, u, v)));
    }
    const std::set<std::string> answers(byFunction.begin(), byFunction.end());

    std::atomic<bool> stop{false};
    std::atomic<int> samples{0}, strange{0};
    std::vector<std::thread> samplers;
    for (int t = 0; t < 4; ++t)
        samplers.emplace_back([&] {
            sim::shading::SimShadeContext sc;
            while (!stop.load()) {
                const std::string got = sombril_test::Text(sampler.Sample(sc, u, v));
                sampler.SampleMono(sc, u, v);
                if (answers.count(got) == 0)
                    ++strange;
                ++samples;
            }
        });
    // Every round gives each function its turn, and waits for some samples
    // of it, so that samples and edits meet.
    for (int round = 0; round < 20; ++round)
        for (const GradientFunction& f : GRADIENT_FUNCTIONS) {
            Choose(f);
            const int before = samples.load();
            while (samples.load() < before + 8)
                std::this_thread::yield();
        }
    stop = true;
    for (std::thread& t : samplers)
        t.join();
    EXPECT_EQ(strange.load(), 0);

    // The page's last edit is what a sample shows now.
    sim::shading::SimShadeContext sc;
    EXPECT_EQ(sombril_test::Text(sampler.Sample(sc, u, v)), byFunction.back());
}

} // namespace
} // namespace ui_test
