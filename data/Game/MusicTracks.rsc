<MusicList>
  <!-- The music of a running game, by season; each piece plays at every mood. Months do not wrap past the year's
       end, so winter (December to February) has one track for month 11 and one for months 0 and 1. -->
  <Track sound="Audio/Music/Winter.rsc" firstMonth="0" lastMonth="1"/>
  <Track sound="Audio/Music/Spring.rsc" firstMonth="2" lastMonth="4"/>
  <Track sound="Audio/Music/Summer.rsc" firstMonth="5" lastMonth="7"/>
  <Track sound="Audio/Music/Autumn.rsc" firstMonth="8" lastMonth="10"/>
  <Track sound="Audio/Music/Winter.rsc" firstMonth="11" lastMonth="11"/>
</MusicList>
