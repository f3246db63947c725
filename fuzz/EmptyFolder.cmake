# Empties the folder DIR (creating it when missing): the scratch corpus of a fuzz run.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
