"""Publishes the game's releases to its web site: the signed apt repository, the Windows downloads,
the game's page for the browser and the home page that links them (see __main__)."""
