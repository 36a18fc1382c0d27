@echo off
rem Starts the Quenmoor World Editor in a window, with saving and the tools on, on
rem level.dat in this folder.
cd /d "%~dp0"
start "" quenmoor-editor.exe Win Save Tools
