<ExternalList>
  <!-- What a running game finds here by path: the disease list, the help topics, the professions, the save
       indicator's material and the sky's dome. -->
  <Resource path="Game/Disease/Diseases.rsc"/>
  <Resource path="Game/Help/HelpTopics.rsc"/>
  <Resource path="Game/Profession/Profession.rsc"/>
  <Resource path="Material/UI/UIMaterialNoBlend.rsc"/>
  <Resource path="Models/Sky/SkyMesh.rsc"/>
</ExternalList>
