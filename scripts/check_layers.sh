#!/bin/bash
# Fails when a folder of the app includes a folder above it, or when folders include each other in a
# circle. The order is the one of PB_APP_FOLDERS in CMakeLists.txt (lowest first), with the platform below
# them all and app/ (main) above. tests/X may include what X may, and the tests' own support and the
# fixtures of tests/ folders at or below X; tests/support is the harness of every program and may include
# any folder below app/.
set -u
cd "$(dirname "$0")/.." || exit 2

folders=$(sed -n 's/^set(PB_APP_FOLDERS \(.*\))$/\1/p' CMakeLists.txt)
if [ -z "$folders" ]; then
    echo "check_layers: PB_APP_FOLDERS not found in CMakeLists.txt" >&2
    exit 2
fi
order="platform $folders app"

# The tests that drive pages of several folders at once through the real shell, and so include pages of
# folders above their own.
cross_folder_tests="
tests/core/InfoWebViewControllerTest.cpp
tests/core/PreviewViewControllerTest.cpp
tests/account/ModifyPhoneViewControllerTest.cpp
tests/account/RootViewControllerTest.cpp
tests/storefront/BrandProductsTest.cpp
tests/storefront/FlashSaleViewControllerTest.cpp
tests/storefront/HotViewControllerTest.cpp
tests/storefront/xCategoryViewTest.cpp
tests/storefront/xHomeViewTest.cpp
tests/storefront/storefront_fixture.h
tests/commodity/CommodityDetailTest.cpp
tests/commodity/ShoppingCartTest.cpp
tests/checkout/CheckoutShotsTest.cpp
tests/checkout/ConfirmOrderTest.cpp
tests/shop/shop_fixture.h
tests/sales/MonthlyRebateTest.cpp
tests/sales/ProfitViewTest.cpp
tests/wallet/TuneoPromotionTest.cpp
tests/wallet/ZorbAccountTest.cpp
"

declare -A rank
i=0
for f in $order; do
    rank[$f]=$i
    i=$((i + 1))
done

failed=0
edges=""
# Every `#include "folder/..."` of the files in `dir`, checked as a file of folder `self`.
check_dir() {
    local dir=$1 self=$2 file line target self_rank=${rank[$2]}
    while IFS= read -r line; do
        file=${line%%:*}
        line=${line#*:}
        line=${line#*\"}
        target=${line%%/*}
        [ -n "${rank[$target]:-}" ] || continue
        [ "$target" = "$self" ] || edges+="$self $target"$'\n'
        if [ "${rank[$target]}" -gt "$self_rank" ] && [[ "$cross_folder_tests" != *$'\n'"$file"$'\n'* ]]; then
            echo "$file: includes ${line%%\"*}, of $target, above $self"
            failed=1
        fi
    done < <(grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z_0-9]*/' "$dir"/*.h "$dir"/*.cpp 2>/dev/null)
}

for folder in $folders app; do
    [ -d "$folder" ] && check_dir "$folder" "$folder"
done
source_edges=$edges
for folder in $folders; do
    [ -d "tests/$folder" ] && check_dir "tests/$folder" "$folder"
done
[ -d tests/support ] && check_dir tests/support "$(echo $folders | awk '{ print $NF }')"

# Circles among the source folders: a folder that reaches itself through the include graph.
circles=$(printf '%s' "$source_edges" | sort -u | awk '
    NF == 2 { reach[$1, $2] = 1; nodes[$1] = 1; nodes[$2] = 1 }
    END {
        for (k in nodes) for (i in nodes) if ((i, k) in reach) for (j in nodes) if ((k, j) in reach) reach[i, j] = 1
        for (i in nodes) if ((i, i) in reach) print i
    }' | sort | tr '\n' ' ')
if [ -n "$circles" ]; then
    echo "folders in an include circle: $circles"
    failed=1
fi

if [ "$failed" -ne 0 ]; then
    echo "check_layers: folder order (lowest first): $order"
    exit 1
fi
echo "check_layers: no folder includes one above it ($order)"
