<TerrainGenerator selectable="false">
  <!-- The landscape of the menu scene (not offered for new games): one small map with a river, a lake and flat
       ground in the middle for the village. -->
  <Size mapSize="128" flatCount="12" flatRadiusMin="8" flatRadiusMax="14" keepOutCount="0" tributaryCount="1"
        erosionDrops="40000" lakeCountMin="1" lakeCountMax="1" lakeRadiusMin="8" lakeRadiusMax="12"
        lakeBlobCount="20" lakeBlobRadiusMin="4" lakeBlobRadiusMax="8"/>
</TerrainGenerator>
