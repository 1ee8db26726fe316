#!/usr/bin/env python3
"""Converts the province/city/district list of the npm package china-area-data (MIT) into the app's area
list resource, resources/areaCode.json.

Run once when the list is to be refreshed:

    mkdir /tmp/area && cd /tmp/area && npm pack china-area-data@5.0.1 && tar xzf china-area-data-5.0.1.tgz
    tools/convert_area_list.py /tmp/area/package/data.json resources/areaCode.json

The package's data.json maps a parent's code to {child code: name}, with "86" as the parent of the
provinces. The resource is an array of provinces in the package's order, each
{"areaname", "areacode", "countryCode": [cities]}, each city likewise with its districts under
"countryCode" (empty when it has none), each district {"areaname", "areacode"}.
"""

import json
import sys


def children(data, code):
    return list(data.get(code, {}).items())


def convert(data):
    provinces = []
    for province_code, province_name in children(data, "86"):
        cities = []
        for city_code, city_name in children(data, province_code):
            districts = [{"areaname": name, "areacode": code} for code, name in children(data, city_code)]
            cities.append({"areaname": city_name, "areacode": city_code, "countryCode": districts})
        provinces.append({"areaname": province_name, "areacode": province_code, "countryCode": cities})
    return provinces


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: convert_area_list.py <china-area-data data.json> <output areaCode.json>")
    with open(sys.argv[1], encoding="utf-8") as source:
        data = json.load(source)
    provinces = convert(data)
    if not provinces or not provinces[0]["countryCode"]:
        sys.exit("the list needs at least one province, and the first province at least one city")
    with open(sys.argv[2], "w", encoding="utf-8") as output:
        json.dump(provinces, output, ensure_ascii=False, separators=(",", ":"))
        output.write("\n")


if __name__ == "__main__":
    main()
