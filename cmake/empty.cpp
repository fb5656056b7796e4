// Keeps a layer library buildable while its folder is still empty.
