<ExternalList>
  <!-- What a running game finds here by path: the disease list, the help topics, the professions and the save
       indicator's material. -->
  <Resource path="Game/Disease/Diseases.rsc"/>
  <Resource path="Game/Help/HelpTopics.rsc"/>
  <Resource path="Game/Profession/Profession.rsc"/>
  <Resource path="Material/UI/UIMaterialNoBlend.rsc"/>
</ExternalList>
