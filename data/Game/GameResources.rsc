<ExternalList>
  <!-- What a running game finds here by path: the disease list, the help topics, the save indicator's material
       and the music list. -->
  <Resource path="Game/Disease/Diseases.rsc"/>
  <Resource path="Game/Help/HelpTopics.rsc"/>
  <Resource path="Material/UI/UIMaterialNoBlend.rsc"/>
  <Resource path="Game/MusicTracks.rsc"/>
</ExternalList>
