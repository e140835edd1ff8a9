<Resources>
  <!-- The ground's, the water's and the yards' textures, drawn by the builder: each repeats seamlessly, with every
       mip level, filtered as the texture filter option says. "groundShades" holds the shades of grass, earth, rock
       and river bed in one picture for the ground's lowest shader detail (GroundLow.psh). -->
  <ImageBuffer id="grass" pattern="grass" width="256" height="256" usage="Static" mipMaps="true" filter="Configured"
               addressU="Wrap" addressV="Wrap"/>
  <ImageBuffer id="earth" pattern="earth" width="256" height="256" usage="Static" mipMaps="true" filter="Configured"
               addressU="Wrap" addressV="Wrap"/>
  <ImageBuffer id="rock" pattern="rock" width="256" height="256" usage="Static" mipMaps="true" filter="Configured"
               addressU="Wrap" addressV="Wrap"/>
  <ImageBuffer id="riverBed" pattern="riverBed" width="256" height="256" usage="Static" mipMaps="true"
               filter="Configured" addressU="Wrap" addressV="Wrap"/>
  <ImageBuffer id="water" pattern="water" width="128" height="128" usage="Static" mipMaps="true" filter="Configured"
               addressU="Wrap" addressV="Wrap"/>
  <ImageBuffer id="yard" pattern="yard" width="128" height="128" usage="Static" mipMaps="true" filter="Configured"
               addressU="Wrap" addressV="Wrap"/>
  <ImageBuffer id="groundShades" pattern="groundShades" width="256" height="256" usage="Static" mipMaps="true"
               filter="Configured" addressU="Wrap" addressV="Wrap"/>
</Resources>
