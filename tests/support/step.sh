# A long test says how far it got and when, so that one stopped by its time limit shows where.
SECONDS=0
step() {  # what was done
    echo "[$(printf '%4d' $SECONDS) s] $*"
}
