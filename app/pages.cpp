/*
 * Runs a script's events over several maps: page and close events are settled here, and the others
 * go to the current page's player. A closed page loses its editor and player but keeps its entry,
 * so its number stays refused and its count can still be read. Each entry is allocated on its own,
 * so `current` stays valid while the list grows.
 */
#include "app/pages.h"

#include <algorithm>

#include "app/errors.h"

namespace sombril::app {

Pages::Pages(GradientMap* first, std::function<GradientMap*()> make, TimeValue t,
             sim::ui::MaterialEditor::Channel c, const std::string& scriptName)
    : newMap(std::move(make)), time(t), channel(c), name(scriptName)
{
    current = &Open(1, first);
}

// Each player holds a reference to its page's editor, so it is destroyed first.
Pages::~Pages()
{
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        (*it)->player.reset();
        (*it)->editor.reset();
    }
}

Pages::Page& Pages::Open(int number, GradientMap* map)
{
    auto page = std::make_unique<Page>();
    page->number = number;
    page->map = map;
    page->editor = std::make_unique<sim::ui::MaterialEditor>();
    page->editor->SetTime(time);
    page->editor->SetChannel(channel);
    if (!page->editor->Open(map))
        throw WorkFailed("the map gave the material editor no dialog");
    page->player = std::make_unique<Player>(*page->editor, name);
    // The page's first paint and the sample's first render.
    page->editor->Pump();
    // Listed only once editor and player both work: a throw above leaves the list and `current` as
    // they were.
    pages.push_back(std::move(page));
    return *pages.back();
}

Pages::Page* Pages::Find(int number)
{
    for (auto& p : pages)
        if (p->number == number)
            return p.get();
    return nullptr;
}

void Pages::Play(const Event& e)
{
    theWhere = name + ":" + std::to_string(e.line);
    const std::string n = std::to_string(e.page);
    if (e.kind == EventKind::PAGE) {
        Page* p = Find(e.page);
        if (!p)
            p = &Open(e.page, newMap());
        else if (!p->editor)
            throw BadInput(theWhere + ": page " + n + " is closed");
        current = p;
        return;
    }
    if (e.kind == EventKind::CLOSE) {
        Page* p = Find(e.page);
        if (!p)
            throw BadInput(theWhere + ": page " + n + " is not open");
        if (!p->editor)
            throw BadInput(theWhere + ": page " + n + " is closed");
        // Read while the editor still exists; Notified() answers this number afterwards.
        p->notifiedAtClose = p->editor->MtlChangedCalls();
        p->player.reset();
        // Its dialog goes with it; the map stays.
        p->editor.reset();
        return;
    }
    // Closing the current page leaves `current` on it, so events stop here until a page event
    // picks another.
    if (!current->editor)
        throw BadInput(theWhere + ": page " + std::to_string(current->number) + " is closed");
    current->player->Play(e);
}

void Pages::Paint()
{
    for (auto& p : pages)
        if (p->player)
            p->player->Paint();
}

std::vector<const Pages::Page*> Pages::Used() const
{
    std::vector<const Page*> used;
    // Pages opened as 1, 3, 2 are answered as 1, 2, 3, while the list itself keeps its opening
    // order.
    for (const auto& p : pages) {
        if (p->editor)
            p->notifiedAtClose = p->editor->MtlChangedCalls();
        used.push_back(p.get());
    }
    std::sort(used.begin(), used.end(),
              [](const Page* a, const Page* b) { return a->number < b->number; });
    return used;
}

const Pages::Page& Pages::Current() const
{
    return *current;
}

} // namespace sombril::app
