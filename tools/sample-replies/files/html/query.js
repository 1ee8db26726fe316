// The value of a field of the page address's query, decoded; empty when absent.
function field(name) {
  var match = new RegExp("[?&]" + name + "=([^&#]*)").exec(location.search);
  return match ? decodeURIComponent(match[1].replace(/\+/g, " ")) : "";
}
