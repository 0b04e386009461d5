# session_script.sh: the session both replay benchmarks run: a complete 6-disk autorun, then a
# 3-disk game won in 7 moves, then a key; session_script prints its script.
session_script() {
    echo "7200 click 400 300"   # >> AUTORUN
    echo "8000 click 1050 500"  # 6 disks
    echo "29000 click 400 420"  # >> PLAY
    echo "30000 click 1050 200" # 3 disks
    local t=31000 move from to
    declare -A count=([1]=3 [2]=0 [3]=0)
    local x=([1]=250 [2]=650 [3]=1050)
    for move in "1 2" "1 3" "2 3" "1 2" "3 1" "3 2" "1 2"; do
        read -r from to <<<"$move"
        echo "$t click ${x[$from]} $((575 - 50 * count[$from]))"
        echo "$((t + 100)) click ${x[$to]} 400"
        count[$from]=$((count[$from] - 1))
        count[$to]=$((count[$to] + 1))
        t=$((t + 200))
    done
    echo "$((t + 4000)) key q"
}
