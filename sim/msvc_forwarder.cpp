// The one object of geom.dll, maxutil.dll and bmm.dll of the Microsoft-ABI
// build, whose every export forwards to core.dll (sim/msvc.cmake).
extern "C" int sombril_forwarder = 0;
