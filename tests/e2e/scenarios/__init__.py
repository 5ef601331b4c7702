"""The end-to-end scenarios, one module for each area of the program; run.py
loads them all."""
