#pragma once
// The pages of `sombril editor`: up to MOST_PAGES maps, each on its own
// Setup page in a material editor of its own, as in a host with several
// material editor windows. Page 1 shows the first map from the start; the
// first `page N` of a new N makes a map (through `newMap`) and opens it in
// a new material editor; `close N` destroys that material editor, which
// closes the page, and leaves the map alive. The other events go to the
// current page (app/player.h).
//
// A script that names a page it cannot use is wrong (BadInput, "NAME:LINE:
// page N is closed", "... page N is not open"): a closed page stays closed,
// and an event with the current page closed needs a `page` event first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/events.h"
#include "app/player.h"
#include "host/maxtypes.h"
#include "sim/ui/mtleditor.h"
#include "texmap/gradientmap.h"

namespace sombril::app {

class Pages {
public:
    struct Page {
        int number = 0;               // 1 to MOST_PAGES
        GradientMap* map = nullptr; // alive as long as the pages
        std::unique_ptr<sim::ui::MaterialEditor> editor; // null once closed
        std::unique_ptr<Player> player;              // null once closed
        int notifiedAtClose = 0;

        // The MtlChanged calls its material editor had, up to its close.
        int Notified() const { return editor ? editor->MtlChangedCalls() : notifiedAtClose; }
    };

    // Opens page 1 on `first`. Each material editor runs at `time` with the
    // sample slot's channel; `newMap` makes the map of a new page (it stays
    // the caller's, as `first` does).
    // Throws a ToolError when a map gives no page.
    Pages(GradientMap* first, std::function<GradientMap*()> newMap, TimeValue time,
          sim::ui::MaterialEditor::Channel channel, const std::string& scriptName);
    // Closes the pages still open, the newest first.
    ~Pages();

    void Play(const Event& e);
    // Paints what is still invalid on every open page.
    void Paint();

    // The pages used, in page order.
    std::vector<const Page*> Used() const;
    const Page& Current() const;

    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

private:
    Page& Open(int number, GradientMap* map);
    Page* Find(int number);

    std::function<GradientMap*()> newMap;
    TimeValue time;
    sim::ui::MaterialEditor::Channel channel;
    std::string name;
    std::vector<std::unique_ptr<Page>> pages; // in the order they were opened
    Page* current = nullptr;
};

} // namespace sombril::app
