// Kept for pages that link it; nothing calls it.
