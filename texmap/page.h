#pragma once
// What the map asks of the Setup page that is editing it. The page lives in
// the user interface, a layer above the map, and implements this; the map
// holds it as paramDlg and never owns it.
class GradientPage {
public:
    // Marks the page's controls stale and has the page repainted, which
    // reloads them.
    virtual void Invalidate() = 0;
    // The captions of the two sub-map buttons from the map's sub-maps.
    virtual void ShowSubMapNames() = 0;
    // Has the gradient editor inside the page repainted (without erasing).
    virtual void RepaintEditor() = 0;
    // Whether the page or its editor is handling a message, so that a
    // change reaching the map comes from the page itself.
    virtual bool IsHandlingMessage() = 0;
    // The map is being deleted while the page is open: the page lets go of
    // it (and of what edits its parts) and changes nothing from then on.
    virtual void MapGone() = 0;

protected:
    ~GradientPage() = default;
};
