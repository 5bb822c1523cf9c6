// Intentionally empty: stands in for a library folder with no sources yet.
