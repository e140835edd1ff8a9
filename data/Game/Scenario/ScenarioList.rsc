<ExternalList>
  <!-- The scenarios the menus offer; none are made yet. -->
</ExternalList>
