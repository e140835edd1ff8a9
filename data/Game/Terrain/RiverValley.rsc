<Resources>
  <!-- A green river valley: one river with a tributary through rolling hills, one or two lakes, flat ground to build
       on, and mountains all around beyond the map. One size entry per map size of the new-game dialog. -->
  <StringTable id="names">
    <Entry name="riverValley">River Valley</Entry>
  </StringTable>
  <TerrainGenerator nameTable=":names" nameKey="riverValley" selectable="true"
                    groundMaterial="Material/Terrain/Ground.rsc" riverMaterial="Material/Terrain/River.rsc"
                    lakeMaterial="Material/Terrain/Lake.rsc">
    <Size mapSize="128" flatCount="14" flatRadiusMin="7" flatRadiusMax="12" keepOutCount="0" tributaryCount="1"
          erosionDrops="150000" lakeCountMin="1" lakeCountMax="2" lakeRadiusMin="8" lakeRadiusMax="13"
          lakeBlobCount="20" lakeBlobRadiusMin="3" lakeBlobRadiusMax="6"/>
    <Size mapSize="256" flatCount="40" flatRadiusMin="9" flatRadiusMax="18" keepOutCount="0" tributaryCount="2"
          erosionDrops="600000" lakeCountMin="1" lakeCountMax="2" lakeRadiusMin="11" lakeRadiusMax="19"
          lakeBlobCount="30" lakeBlobRadiusMin="5" lakeBlobRadiusMax="10"/>
    <Size mapSize="512" flatCount="120" flatRadiusMin="10" flatRadiusMax="22" keepOutCount="0" tributaryCount="3"
          erosionDrops="2400000" lakeCountMin="1" lakeCountMax="2" lakeRadiusMin="14" lakeRadiusMax="24"
          lakeBlobCount="40" lakeBlobRadiusMin="6" lakeBlobRadiusMax="12"/>
  </TerrainGenerator>
</Resources>
