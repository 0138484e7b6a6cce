#pragma once

// Connects the reminder engine to the main window's one-second timer: fired reminders open the
// calendar, every 60th tick sets the tray icon again, every tick re-raises the mini window.
void Start_Reminder_Engine();
