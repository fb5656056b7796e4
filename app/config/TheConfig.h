#pragma once
// The program's one configuration dialog: the main window creates it while it is
// created and deletes it when it is destroyed (which saves the configuration); null
// before and after. Tasks read a snapshot of it, never its controls.
class TCfg;

extern TCfg* Cfg;
